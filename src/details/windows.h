// The extension window of one directory and the files window of one of its
// extensions, with the delete dialog and the viewer.
#pragma once

#include <functional>
#include <string>

#include "details/filerows.h"
#include "survey/dirlister.h"
#include "survey/program.h"
#include "survey/startup.h"

namespace details {

// The tables of the detail windows, made once for the run.
struct DetailTables {
  ExtTable ext;
  FileRows files;
};

// One opening of the windows: the program, where listings come from, the
// tables and the map row of the directory shown.
struct Details {
  survey::Program& p;
  survey::DirLister& lister;
  DetailTables& tables;
  int row = 1;
};

using survey::ExtensionOutcome;

// How the files window ended: closed, or closed after deleting a file, so
// that the extension window's counts are stale.
enum class FilesOutcome { Closed, Deleted };

// What the main loop runs on Enter (and again after a deletion): counts
// the entries of mask (the directory's full path + "\*.*") by extension and
// opens the extension window, or shows the main hint line when there is
// none.  Reopen when a file was deleted in the window.
ExtensionOutcome ExtensionSequence(Details& d, const std::string& mask);

// The main loop's Enter command over the machine's DOS listings.
using ExtensionCommandFn =
    std::function<ExtensionOutcome(survey::Program&, int, const std::string&)>;
ExtensionCommandFn ExtensionCommand();

// The window itself, on the table already filled; returns with the map
// restored, Reopen when a file was deleted in the files window.
ExtensionOutcome ExtensionWindow(Details& d);

// The files window on the file rows already filled; returns with the
// extension window restored.
FilesOutcome FilesWindow(Details& d);

// The Y/N dialog and the deletion of the file at path (its full DOS path);
// true when the file was deleted.  With long names shown, the dialog names
// the file by entry's long name and tells its size on the question line.
bool DeleteDialog(Details& d, const std::string& path, const FileEntry* entry = nullptr);

// Hands the file at path to the viewer "show" found along PATH.
void BrowseFile(Details& d, const std::string& path);

// The hint line text of both windows (60 characters).
std::string DetailHint();

// Writes a DOS error's text at the cursor (nothing for 0 and 18), in the
// Standby notice's colours it follows on row 25, and, so that it is seen,
// sounds a tone and waits for a key.  The colours in use stay.
void ShowDosError(Details& d, uint16_t code);

// Shared by the windows: the colours of each window on a colour screen
// (slot 8 on 9, slot 10 on 11; nothing on monochrome), and clearing a
// rectangle in the current colours, leaving the whole screen as the window.
void UseExtensionColours(survey::Program& p);
void UseFilesColours(survey::Program& p);
void ClearArea(survey::Program& p, int x1, int y1, int x2, int y2);

}  // namespace details
