#pragma once
// What became of a file read or a save. The callers turn it into the user's
// message: a reader's CantOpen, a writer's CantOpen and WriteFailed each have
// their own text.
namespace yelk {

enum class FileStatus {
  Ok,
  CantOpen,     // the file could not be opened or created; nothing was read or written
  WriteFailed,  // created, but not all data reached it; the previous file (if any) is kept
};

// How a file is read or written; chosen by the file dialog's filter in the GUI,
// never by the file name.
enum class FileKind { Hex, Binary };

}  // namespace yelk
