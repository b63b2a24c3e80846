// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's image commands on the 128 KiB chip, offscreen: each row times
// the command, the model's change notifications it sends, and the view's
// repaint of the rows in sight (the pending paint events are delivered before
// the clock stops). The modal dialogs themselves are left out: a row starts
// where the command's own work starts once the user has answered them.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "bench_clock.h"
#include "files/intel_hex_writer.h"
#include "files/load_copy.h"
#include "files/stage_file.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "image/image_document.h"
#include "image/image_sums.h"
#include "shell/main_window.h"

using namespace yelk;
using namespace yelk::bench;

namespace {

constexpr int Chip128K = 6;
constexpr int Chip64K = 1;
constexpr const char* Target = "under 2 ms";

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
  std::exit(1);
}

// Counts the grid's paintings, so that every timed call is known to have
// repainted what is in sight.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Bench {
  TFormularz& w;
  PaintCounter& counter;

  // Times `command` followed by the repaint it causes.
  template <class Command>
  void Row(const char* name, Command command) {
    const int before = counter.paints;
    int calls = 0;
    const Timing t = Measure(31, 1, [&] {
      command();
      QCoreApplication::processEvents();  // the view's update requests and layout: the paint itself
      ++calls;
    });
    Check(counter.paints - before >= calls, "a command that did not repaint the grid");
    Report("window", name, t, Target);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  Check(dir.isValid(), "temporary directory");

  TFormularz w(dir.filePath(QStringLiteral("YelkISP.cfg")));
  ImageDocument& document = w.Document();
  auto* grid = w.findChild<QTableView*>(QStringLiteral("Tablica"));
  auto* fillDialog = w.findChild<TFillDialog*>(QStringLiteral("FillDialog"));
  auto* editDialog = w.findChild<TEditDialog*>(QStringLiteral("EditDialog"));
  Check(grid && fillDialog && editDialog, "the window's grid and dialogs");
  document.SelectChip(Chip128K);
  w.show();
  for (int i = 0; i < 50 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::processEvents();
  PaintCounter counter;
  grid->viewport()->installEventFilter(&counter);
  Bench bench{w, counter};

  // The two parts every command below shares.
  bench.Row("part: repaint of the rows in sight", [&] { grid->viewport()->update(); });
  Report("window", "part: status bar sums over 128 KiB", Measure(31, 1, [&] {
           const ImageSums sums = ComputeImageSums(document.Image());
           Keep(SumText(sums).size() + CrcText(sums).size());
         }), "");

  // Each command writes through the document; its announcement brings the
  // grid and the sums up to date.
  bench.Row("Wyczyść (erase the image)", [&] { w.ClearCommand(); });

  // The fill dialog's "Wypełniaj" over the whole chip, the value changing
  // each time so that every byte is written.
  const auto field = [](const QObject* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
  };
  field(fillDialog, "FillStart")->setText(QStringLiteral("00000"));
  field(fillDialog, "FillStop")->setText(QStringLiteral("1FFFF"));
  int fillValue = 0;
  bench.Row("fill 00000-1FFFF", [&] {
    field(fillDialog, "FillDataHex")->setText(QString::asprintf("%02X", ++fillValue & 0xFF));
    fillDialog->FillRange();
  });

  // The chip dialog's answer: 64 KiB and back to 128 KiB (8193 grid rows).
  int chip = Chip128K;
  bench.Row("chip change 128 KiB <-> 64 KiB", [&] {
    chip = chip == Chip128K ? Chip64K : Chip128K;
    document.SelectChip(chip);
  });
  document.SelectChip(Chip128K);

  // The open command after its dialogs: the file read into the staging
  // image, the copy with the load dialog's defaults and the refresh.
  MemoryImage source;
  source.SelectDevice(Chip128K);
  for (std::uint32_t a = 0; a < ImageSize; ++a) source.Buffer[a] = std::uint8_t(a * 131 + (a >> 9));
  const std::string hexPath = dir.filePath(QStringLiteral("image.hex")).toStdString();
  Check(WriteIntelHexFile(hexPath, source.Buffer).status == FileStatus::Ok, "HEX file");
  bench.Row("HEX load 128 KiB: read, copy, refresh", [&] {
    const StagedFile staged = StageFile(hexPath, FileKind::Hex, document.Image().LastAddress);
    Check(staged.read.status == FileStatus::Ok, "HEX read");
    document.Load(DefaultLoadChoice(staged.dataLength), staged.Data());
  });
  Check(document.Image().Buffer == source.Buffer, "HEX load result");

  // The edit dialog's "Wpisz": one byte, in sight.
  field(editDialog, "AdresEdit")->setText(QStringLiteral("00010"));
  int editValue = 0;
  bench.Row("edit dialog: one byte", [&] {
    field(editDialog, "NewEdit")->setText(QString::asprintf("%02X", ++editValue & 0xFF));
    editDialog->WriteByte();
  });
  return 0;
}
