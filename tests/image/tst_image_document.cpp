// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The image document: every writer announces exactly the bytes it wrote, once,
// or the chip change; and the window's grid and sums follow a change that no
// command of theirs started.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "files/load_copy.h"
#include "files/stage_file.h"
#include "image/image_document.h"
#include "image/image_sums.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;

using Writer = std::function<void(ImageDocument&)>;
Q_DECLARE_METATYPE(Writer)

class TestImageDocument : public QObject {
  Q_OBJECT
 private slots:
  void writerAnnouncesItsRange_data();
  void writerAnnouncesItsRange();
  void chipChangeAnnouncedAlone();
  void windowFollowsTheDocument();
};

namespace {

// A staged file of `length` bytes of `value`.
StagedFile Staged(std::uint32_t length, std::uint8_t value) {
  StagedFile file;
  std::fill_n(file.bytes->begin(), length, value);
  file.dataLength = length;
  return file;
}

}  // namespace

// On the 64 KiB chip 1: what the writer does, the range announced (none for
// first > last), and one byte that must hold `value` afterwards.
void TestImageDocument::writerAnnouncesItsRange_data() {
  QTest::addColumn<Writer>("writer");
  QTest::addColumn<uint>("first");
  QTest::addColumn<uint>("last");
  QTest::addColumn<uint>("probe");
  QTest::addColumn<int>("value");
  QTest::newRow("edit one byte") << Writer([](ImageDocument& d) { d.SetByte(0x1234, 0x5A); }) << 0x1234u << 0x1234u
                                 << 0x1234u << 0x5A;
  QTest::newRow("fill") << Writer([](ImageDocument& d) { d.Fill(0x10, 0x2F, 0x00); }) << 0x10u << 0x2Fu << 0x2Fu
                        << 0x00;
  QTest::newRow("fill stops at the chip's end") << Writer([](ImageDocument& d) { d.Fill(0xFFF0, 0x1FFFF, 0x11); })
                                                << 0xFFF0u << 0xFFFFu << 0x10000u << 0xFF;
  QTest::newRow("fill with start above stop writes nothing")
      << Writer([](ImageDocument& d) { d.Fill(0x20, 0x1F, 0x00); }) << 1u << 0u << 0x20u << 0xFF;
  QTest::newRow("clear, above the chip too") << Writer([](ImageDocument& d) { d.Clear(); }) << 0u << 0x1FFFFu
                                             << 0x1FFFFu << 0xFF;
  QTest::newRow("load with erase") << Writer([](ImageDocument& d) {
    LoadChoice choice = DefaultLoadChoice(0x100);
    choice.offset = 0x40;
    d.Load(choice, Staged(0x100, 0x33).Data());
  }) << 0u << 0xFFFFu << 0x13Fu << 0x33;
  QTest::newRow("load keeping the image") << Writer([](ImageDocument& d) {
    LoadChoice choice = DefaultLoadChoice(0x100);
    choice.eraseFirst = false;
    choice.offset = 0x40;
    d.Load(choice, Staged(0x100, 0x33).Data());
  }) << 0x40u << 0x13Fu << 0x40u << 0x33;
  QTest::newRow("load keeping the image, nothing staged")
      << Writer([](ImageDocument& d) {
           LoadChoice choice = DefaultLoadChoice(0);
           choice.eraseFirst = false;
           d.Load(choice, Staged(0, 0).Data());
         })
      << 1u << 0u << 0u << 0xFF;
}

void TestImageDocument::writerAnnouncesItsRange() {
  QFETCH(Writer, writer);
  QFETCH(uint, first);
  QFETCH(uint, last);
  QFETCH(uint, probe);
  QFETCH(int, value);
  ImageDocument document;
  document.SelectChip(1);
  document.Clear();
  QSignalSpy bytes(&document, &ImageDocument::BytesChanged);
  QSignalSpy chip(&document, &ImageDocument::ChipChanged);
  writer(document);
  QCOMPARE(chip.size(), 0);
  QCOMPARE(int(document.Image().Buffer[probe]), value);
  if (first > last) {
    QCOMPARE(bytes.size(), 0);
    return;
  }
  QCOMPARE(bytes.size(), 1);
  QCOMPARE(bytes[0][0].toUInt(), first);
  QCOMPARE(bytes[0][1].toUInt(), last);
}

// The bytes stay; only the chip is announced.
void TestImageDocument::chipChangeAnnouncedAlone() {
  ImageDocument document;
  document.SelectChip(6);
  document.SetByte(0x1FFF0, 0x42);
  QSignalSpy bytes(&document, &ImageDocument::BytesChanged);
  QSignalSpy chip(&document, &ImageDocument::ChipChanged);
  document.SelectChip(3);
  QCOMPARE(chip.size(), 1);
  QCOMPARE(bytes.size(), 0);
  QCOMPARE(document.Image().LastAddress, 0x7FFFu);
  QCOMPARE(int(document.Image().Buffer[0x1FFF0]), 0x42);
  document.SelectChip(9);  // no such chip: the first row of the table
  QCOMPARE(int(document.Image().DeviceIndex), 1);
}

// Changes made to the document directly, by no window command: the grid's
// cells, the sums and the chip panel follow.
void TestImageDocument::windowFollowsTheDocument() {
  qputenv("YELKISP_COM1", "/nonexistent/tty");
  WindowSession s;
  TFormularz& w = *s.window;
  ImageDocument& document = w.Document();
  document.SetByte(0x21, 0x5A);
  QCOMPARE(CellText(w, 2, 3), QStringLiteral("5A"));
  const QString sum = QString::fromStdString(SumText(ComputeImageSums(document.Image())));
  QCOMPARE(Panels(w)[1]->text(), sum);
  QVERIFY(sum != QStringLiteral("Suma kontrolna: 0000"));
  document.Fill(0x30, 0x3F, 0x00);
  QCOMPARE(CellText(w, 16, 4), QStringLiteral("00"));
  QCOMPARE(Panels(w)[2]->text(), QString::fromStdString(CrcText(ComputeImageSums(document.Image()))));
  document.SelectChip(6);
  QCOMPARE(GridRowCount(w), 8193);
  QCOMPARE(Panels(w)[0]->text(), QStringLiteral("Układ: W77E532"));
  QCOMPARE(Panels(w)[1]->text(), QString::fromStdString(SumText(ComputeImageSums(document.Image()))));
  document.Clear();
  QCOMPARE(CellText(w, 2, 3), QStringLiteral("FF"));
  QCOMPARE(CellText(w, 16, 8192), QStringLiteral("FF"));
}

QTEST_MAIN(TestImageDocument)
#include "tst_image_document.moc"
