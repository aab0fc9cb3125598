/* Places the colour record of the survey program at file offset 32019.
 *
 * The record's section comes right after the ELF and program headers and
 * the dynamic loader's name (.interp, a few dozen bytes; the linker crashes
 * on a section put before it), in the first read-only segment, loaded from
 * file offset 0: there a section's distance from the start of the
 * executable is its file offset.  The section begins with zero padding up
 * to that distance, so the record lands exactly at 32019 whatever follows
 * it: the dynamic symbols and relocations, which grow to megabytes under
 * the sanitizers or with other compiler flags, all come after it, and strip
 * removes only sections that are not loaded.  The configurator looks for it
 * between offsets 29501 and 54994.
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
INSERT AFTER .interp;
