/* Places the colour record of the survey program at file offset 32019.
 *
 * The record's section goes right after the dynamic relocations, in the
 * first read-only segment, which is loaded from file offset 0: there a
 * section's distance from the start of the executable is its file offset.
 * The section begins with zero padding up to that distance, so the record
 * lands exactly at 32019 as long as the headers before it are shorter (they
 * are a few kilobytes); the configurator looks for it between offsets 29501
 * and 54994.
 */
SECTIONS
{
  HIDDEN(cvsu_colour_gap = . - __executable_start < 32019
                           ? 32019 - (. - __executable_start) : 0);
  .cvsu_colour :
  {
    . += cvsu_colour_gap;
    KEEP(*(.cvsu_colour))
  }
}
INSERT AFTER .rela.plt;
