#include "files/binary_writer.h"

#include "files/safe_file_write.h"

namespace yelk {

FileResult WriteBinaryFile(const std::string& path, ImageBytes buffer) {
  return WriteWholeFileSafely(path, buffer);
}

}  // namespace yelk
