// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The HEX and binary writers: the exact file format, round trips through the
// readers and the load copy, interop with srec_cat, and failed saves.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "files/binary_writer.h"
#include "files/intel_hex_writer.h"
#include "files/load_copy.h"
#include "files/safe_file_write.h"
#include "files/stage_file.h"
#include "test_files.h"

using namespace yelk;
using yelk::test::ReadAll;

class TestFileWriters : public QObject {
  Q_OBJECT
 private slots:
  void hexGolden_data();
  void hexGolden();
  void erasedImageBinary();
  void roundTrip_data();
  void roundTrip();
  void srecCatReadsOurHex();
  void weReadSrecCatHex();
  void failedSave_data();
  void failedSave();
  void failedSaveKeepsTheGoodFile_data();
  void failedSaveKeepsTheGoodFile();
  void readOnlyFileIsNotReplaced_data();
  void readOnlyFileIsNotReplaced();
  void noTemporaryFileLeavesTheFile_data();
  void noTemporaryFileLeavesTheFile();
  void interruptedSaveRemovesItsTemporaryFile_data();
  void interruptedSaveRemovesItsTemporaryFile();
  void saveLeavesTheSignalHandlers();
  void symlinkStaysALink_data();
  void symlinkStaysALink();
  void loopOfLinksCannotBeOpened();
  void regularOnlySave_data();
  void regularOnlySave();
};

namespace {

MemoryImage ErasedImage(int device) {
  MemoryImage image;
  image.SelectDevice(device);
  image.Erase();
  return image;
}

// Random bytes over the chip, with every fifth row left erased so the writer's
// row skipping is part of the round trip.
MemoryImage RandomImage(int device, quint32 seed) {
  MemoryImage image = ErasedImage(device);
  QRandomGenerator random(seed);
  for (std::uint32_t a = 0; a <= image.LastAddress; ++a)
    if ((a >> 4) % 5 != 0) image.Buffer[a] = std::uint8_t(random.bounded(256));
  image.Buffer[0] = 0x00;
  image.Buffer[image.LastAddress] = 0x00;
  return image;
}

QByteArray AsBytes(const MemoryImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.Buffer.data()), int(image.Buffer.size()));
}

// The open command with the load dialog's defaults.
MemoryImage LoadWithDefaults(const QString& path, FileKind kind, int device) {
  MemoryImage image = ErasedImage(device);
  const StagedFile staged = StageFile(path.toStdString(), kind, image.LastAddress);
  if (staged.read.status != FileStatus::Ok || staged.read.checksumError) return MemoryImage{};
  CopyStagedRange(DefaultLoadChoice(staged.dataLength), staged, image);
  return image;
}

FileStatus Save(const QString& path, FileKind kind, const MemoryImage& image) {
  return (kind == FileKind::Hex ? WriteIntelHexFile(path.toStdString(), image.Buffer)
                                : WriteBinaryFile(path.toStdString(), image.Buffer))
      .status;
}

// Root may write any file, so a save that must be refused for want of write
// permission runs in a child process as the unprivileged user "nobody".
FileStatus SaveUnprivileged(const QString& path, FileKind kind, const MemoryImage& image) {
  if (::geteuid() != 0) return Save(path, kind, image);
  const pid_t child = ::fork();
  if (child == 0) {
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped ? int(Save(path, kind, image)) : 100);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return FileStatus(99);
  return FileStatus(WEXITSTATUS(status));
}

// Stands in for mkstemp: makes the temporary file, then the signal arrives.
int signalAtTemporary = 0;
int MakeTemporaryThenSignal(char* pathTemplate) {
  const int fd = ::mkstemp(pathTemplate);
  ::raise(signalAtTemporary);
  return fd;
}

}  // namespace

void TestFileWriters::hexGolden_data() {
  QTest::addColumn<QByteArrayList>("rows");  // address:bytes as hex, applied to an erased image
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("all erased: the end record alone") << QByteArrayList{} << QByteArray(":00000001FF");
  QTest::newRow("row 0x00100 holding 00..0F")
      << QByteArrayList{"00100:000102030405060708090A0B0C0D0E0F"}
      << QByteArray(":10010000000102030405060708090A0B0C0D0E0F77\r\n:00000001FF");
  QTest::newRow("one byte writes its whole row")
      << QByteArrayList{"0FFF5:00"}
      << QByteArray(":10FFF000FFFFFFFFFF00FFFFFFFFFFFFFFFFFFFF10\r\n:00000001FF");
  QTest::newRow("upper bank after one extended address record")
      << QByteArrayList{"00000:11", "10000:22", "1FFF0:33"}
      << QByteArray(":1000000011FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE\r\n"
                    ":020000040001F9\r\n"
                    ":1000000022FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDD\r\n"
                    ":10FFF00033FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDD\r\n"
                    ":00000001FF");
}

void TestFileWriters::hexGolden() {
  QFETCH(QByteArrayList, rows);
  QFETCH(QByteArray, file);
  MemoryImage image = ErasedImage(6);
  for (const QByteArray& row : rows) {
    const QList<QByteArray> parts = row.split(':');
    const QByteArray bytes = QByteArray::fromHex(parts[1]);
    std::copy(bytes.begin(), bytes.end(), image.Buffer.begin() + parts[0].toInt(nullptr, 16));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("image.hex");
  QCOMPARE(WriteIntelHexFile(path.toStdString(), image.Buffer).status, FileStatus::Ok);
  QCOMPARE(ReadAll(path), file);
}

void TestFileWriters::erasedImageBinary() {
  QTemporaryDir dir;
  const QString path = dir.filePath("image.bin");
  QCOMPARE(WriteBinaryFile(path.toStdString(), ErasedImage(3).Buffer).status, FileStatus::Ok);
  QCOMPARE(ReadAll(path), QByteArray(0x20000, '\xFF'));
}

void TestFileWriters::roundTrip_data() {
  QTest::addColumn<int>("device");
  QTest::addColumn<FileKind>("kind");
  for (auto [device, name] : {std::pair{3, "32 KiB"}, {1, "64 KiB"}, {6, "128 KiB"}}) {
    QTest::addRow("%s HEX", name) << device << FileKind::Hex;
    QTest::addRow("%s binary", name) << device << FileKind::Binary;
  }
}

void TestFileWriters::roundTrip() {
  QFETCH(int, device);
  QFETCH(FileKind, kind);
  const MemoryImage saved = RandomImage(device, quint32(device * 7 + int(kind)));
  QTemporaryDir dir;
  const QString path = dir.filePath("image");
  QCOMPARE(Save(path, kind, saved), FileStatus::Ok);
  QCOMPARE(AsBytes(LoadWithDefaults(path, kind, device)), AsBytes(saved));
}

void TestFileWriters::srecCatReadsOurHex() {
  const QString srecCat = QStandardPaths::findExecutable("srec_cat");
  if (srecCat.isEmpty()) QSKIP("srec_cat is not installed");
  const MemoryImage image = RandomImage(6, 99);
  QTemporaryDir dir;
  const QString hex = dir.filePath("image.hex"), bin = dir.filePath("image.bin");
  QCOMPARE(WriteIntelHexFile(hex.toStdString(), image.Buffer).status, FileStatus::Ok);
  // Erased rows are absent from the file: srec_cat fills them back with 0xFF.
  QCOMPARE(QProcess::execute(srecCat, {hex, "-intel", "-fill", "0xFF", "0", "0x20000", "-o", bin, "-binary"}), 0);
  QCOMPARE(ReadAll(bin), AsBytes(image));
}

void TestFileWriters::weReadSrecCatHex() {
  const QString srecCat = QStandardPaths::findExecutable("srec_cat");
  if (srecCat.isEmpty()) QSKIP("srec_cat is not installed");
  const MemoryImage image = RandomImage(6, 7);
  QTemporaryDir dir;
  const QString bin = dir.filePath("image.bin"), hex = dir.filePath("image.hex");
  QCOMPARE(WriteBinaryFile(bin.toStdString(), image.Buffer).status, FileStatus::Ok);
  // 32-byte records, extended linear address records and a start address record.
  QCOMPARE(QProcess::execute(srecCat, {bin, "-binary", "-o", hex, "-intel", "-obs=32", "-execution-start-address=0x1234"}), 0);
  QVERIFY(ReadAll(hex).contains(":02000004"));
  QCOMPARE(AsBytes(LoadWithDefaults(hex, FileKind::Hex, 6)), AsBytes(image));
}

void TestFileWriters::failedSave_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<FileKind>("kind");
  QTest::addColumn<FileStatus>("status");
  QTest::newRow("HEX to a full device") << "/dev/full" << FileKind::Hex << FileStatus::WriteFailed;
  QTest::newRow("binary to a full device") << "/dev/full" << FileKind::Binary << FileStatus::WriteFailed;
  QTest::newRow("HEX into a missing directory") << "no/such/dir/x.hex" << FileKind::Hex << FileStatus::CantOpen;
  QTest::newRow("binary into a missing directory") << "no/such/dir/x.bin" << FileKind::Binary << FileStatus::CantOpen;
  QTest::newRow("onto a directory") << "." << FileKind::Binary << FileStatus::CantOpen;
}

void TestFileWriters::failedSave() {
  QFETCH(QString, path);
  QFETCH(FileKind, kind);
  QFETCH(FileStatus, status);
  QTemporaryDir dir;
  const QString target = path.startsWith('/') ? path : dir.filePath(path);
  QCOMPARE(Save(target, kind, RandomImage(1, 5)), status);
}

void TestFileWriters::failedSaveKeepsTheGoodFile_data() {
  QTest::addColumn<FileKind>("kind");
  QTest::addColumn<QString>("name");
  QTest::newRow("HEX") << FileKind::Hex << "image";
  QTest::newRow("binary") << FileKind::Binary << "image";
  // No room for the temporary name's 8 more bytes within the 255 a name may
  // have: the temporary name is cut, and the file is still never written in place.
  QTest::newRow("binary, a 255-byte name") << FileKind::Binary << QString(255, 'n');
  QTest::newRow("HEX, a 254-byte name of 2-byte characters") << FileKind::Hex << QString(127, QChar(0x017C));
}

// A file size limit below the image makes the disk "full" for this process:
// the save must fail, keep the earlier file and leave no temporary file.
void TestFileWriters::failedSaveKeepsTheGoodFile() {
  QFETCH(FileKind, kind);
  QFETCH(QString, name);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  QCOMPARE(Save(path, kind, ErasedImage(1)), FileStatus::Ok);
  const QByteArray good = ReadAll(path);

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileStatus status = Save(path, kind, RandomImage(1, 3));
  setrlimit(RLIMIT_FSIZE, &saved);

  QCOMPARE(status, FileStatus::WriteFailed);
  QCOMPARE(ReadAll(path), good);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestFileWriters::readOnlyFileIsNotReplaced_data() {
  QTest::addColumn<FileKind>("kind");
  QTest::newRow("HEX") << FileKind::Hex;
  QTest::newRow("binary") << FileKind::Binary;
}

// A file the user may not write is refused as at its opening, even though the
// directory would let a new file be renamed over it.
void TestFileWriters::readOnlyFileIsNotReplaced() {
  QFETCH(FileKind, kind);
  QTemporaryDir dir;
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  const QString path = dir.filePath("image");
  QCOMPARE(Save(path, kind, ErasedImage(1)), FileStatus::Ok);
  const QByteArray good = ReadAll(path);
  QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

  QCOMPARE(SaveUnprivileged(path, kind, RandomImage(1, 3)), FileStatus::CantOpen);
  QCOMPARE(ReadAll(path), good);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"image"});
}

void TestFileWriters::noTemporaryFileLeavesTheFile_data() { readOnlyFileIsNotReplaced_data(); }

// A writable file in a directory where the user may not make files: it could
// only be overwritten in place, where a failing write would destroy it, so
// the save is refused and the file stays as it was.
void TestFileWriters::noTemporaryFileLeavesTheFile() {
  QFETCH(FileKind, kind);
  QTemporaryDir dir;
  const QString path = dir.filePath("image");
  QCOMPARE(Save(path, kind, ErasedImage(1)), FileStatus::Ok);
  const QByteArray good = ReadAll(path);
  QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6666)));
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x5555)));

  const FileStatus status = SaveUnprivileged(path, kind, RandomImage(1, 3));
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  QCOMPARE(status, FileStatus::NoTemporaryFile);
  QCOMPARE(ReadAll(path), good);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"image"});
}

void TestFileWriters::interruptedSaveRemovesItsTemporaryFile_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("ignored");  // as under nohup
  QTest::newRow("SIGINT") << SIGINT << false;
  QTest::newRow("SIGTERM") << SIGTERM << false;
  QTest::newRow("SIGHUP") << SIGHUP << false;
  QTest::newRow("SIGHUP ignored: the save goes on") << SIGHUP << true;
}

// A signal while the temporary file exists (a slow disk, a large file on a
// network share) removes it; the process still ends by that signal, and the
// old file stays. The save runs in a child process, which the signal ends.
void TestFileWriters::interruptedSaveRemovesItsTemporaryFile() {
  QFETCH(int, signal);
  QFETCH(bool, ignored);
  QTemporaryDir dir;
  const QString path = dir.filePath("image");
  QCOMPARE(Save(path, FileKind::Binary, ErasedImage(1)), FileStatus::Ok);
  const QByteArray good = ReadAll(path);
  const MemoryImage newer = RandomImage(1, 4);

  const pid_t child = ::fork();
  if (child == 0) {
    signalAtTemporary = signal;
    std::signal(signal, ignored ? SIG_IGN : SIG_DFL);
    SetTemporaryFileMakerForTests(MakeTemporaryThenSignal);
    ::_exit(int(Save(path, FileKind::Binary, newer)));
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  if (ignored) {
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == int(FileStatus::Ok));
    QCOMPARE(ReadAll(path), AsBytes(newer));
  } else {
    QVERIFY2(WIFSIGNALED(status), QByteArray::number(status));
    QCOMPARE(WTERMSIG(status), signal);
    QCOMPARE(ReadAll(path), good);
  }
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"image"});
}

// Outside a save the program's own signal handling holds again.
void TestFileWriters::saveLeavesTheSignalHandlers() {
  QTemporaryDir dir;
  struct sigaction before[3], after[3];
  const int guarded[3] = {SIGINT, SIGTERM, SIGHUP};
  for (int k = 0; k < 3; ++k) QCOMPARE(::sigaction(guarded[k], nullptr, &before[k]), 0);
  QCOMPARE(Save(dir.filePath("image"), FileKind::Hex, RandomImage(1, 6)), FileStatus::Ok);
  for (int k = 0; k < 3; ++k) {
    QCOMPARE(::sigaction(guarded[k], nullptr, &after[k]), 0);
    QVERIFY(after[k].sa_handler == before[k].sa_handler);
    QCOMPARE(after[k].sa_flags, before[k].sa_flags);
  }
}

void TestFileWriters::symlinkStaysALink_data() {
  QTest::addColumn<bool>("targetExists");
  QTest::newRow("to an existing file") << true;
  QTest::newRow("dangling: the file it names is created") << false;
}

// Saving through a symbolic link writes the file it points to.
void TestFileWriters::symlinkStaysALink() {
  QFETCH(bool, targetExists);
  QTemporaryDir dir;
  const QString target = dir.filePath("real.bin"), link = dir.filePath("link.bin");
  if (targetExists) QCOMPARE(Save(target, FileKind::Binary, ErasedImage(1)), FileStatus::Ok);
  QVERIFY(QFile::link("real.bin", link));
  const MemoryImage image = RandomImage(1, 9);
  QCOMPARE(Save(link, FileKind::Binary, image), FileStatus::Ok);
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(ReadAll(target), AsBytes(image));
}

void TestFileWriters::loopOfLinksCannotBeOpened() {
  QTemporaryDir dir;
  const QString one = dir.filePath("one.hex"), two = dir.filePath("two.hex");
  QVERIFY(QFile::link("two.hex", one));
  QVERIFY(QFile::link("one.hex", two));
  QCOMPARE(Save(one, FileKind::Hex, RandomImage(1, 2)), FileStatus::CantOpen);
  QVERIFY(QFileInfo(one).isSymLink());
  QVERIFY(QFileInfo(two).isSymLink());
}

void TestFileWriters::regularOnlySave_data() {
  QTest::addColumn<QString>("what");  // stands at the path, or where its link leads
  QTest::addColumn<bool>("linked");
  QTest::addColumn<int>("error");     // 0: saved
  QTest::newRow("nothing") << "nothing" << false << 0;
  QTest::newRow("a regular file") << "file" << false << 0;
  QTest::newRow("a link to a regular file") << "file" << true << 0;
  QTest::newRow("a link that leads nowhere") << "nothing" << true << ENOENT;
  QTest::newRow("a directory") << "directory" << false << EISDIR;
  QTest::newRow("a FIFO") << "fifo" << false << EINVAL;
  QTest::newRow("a link to a FIFO") << "fifo" << true << EINVAL;
}

// A settings file stays a regular file: a FIFO (which would block the save)
// or a directory is refused, never written in place or replaced; the new
// file has the mode asked for, whatever the old one had.
void TestFileWriters::regularOnlySave() {
  QFETCH(QString, what);
  QFETCH(bool, linked);
  QFETCH(int, error);
  QTemporaryDir dir;
  const QString target = dir.filePath("real.conf"), path = linked ? dir.filePath("link.conf") : target;
  if (what == "file") QCOMPARE(WriteWholeFileSafely(target.toStdString(), {}).status, FileStatus::Ok);
  if (what == "file") QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
  if (what == "directory") QVERIFY(QDir().mkdir(target));
  if (what == "fifo") QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0644) == 0);
  if (linked) QVERIFY(QFile::link("real.conf", path));
  const std::uint8_t bytes[] = {'k', '=', 'v', '\n'};
  const FileResult saved = WriteWholeFileSafely(path.toStdString(), bytes, SaveRules{.regularOnly = true, .mode = 0600});
  QCOMPARE(saved.systemError, error);
  QCOMPARE(saved.status, error == 0 ? FileStatus::Ok : FileStatus::CantOpen);
  QCOMPARE(QFileInfo(path).isSymLink(), linked);
  if (error != 0) {
    QCOMPARE(QFileInfo(target).isDir(), what == "directory");
    QCOMPARE(QFileInfo::exists(target), what != "nothing");
    return;
  }
  QCOMPARE(ReadAll(target), QByteArray("k=v\n"));
  struct stat st {};
  QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
  QCOMPARE(st.st_mode & 07777, mode_t(0600));
}

QTEST_APPLESS_MAIN(TestFileWriters)
#include "tst_file_writers.moc"
