// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A chip refused before its round (its serial number could not be stamped):
// it ends with the reason, the chip at the far end of its pty gets no byte,
// and its port is closed, so it takes no further part.
#include <QCoreApplication>
#include <QTest>

#include "production/chip_session.h"
#include "pty_peer.h"

using namespace yelk;

namespace {

class QuietView : public EngineView {
 public:
  void SetMessage(const std::string&) override {}
  void SetProgress(int) override {}
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void RefreshGrid() override {}
  std::vector<std::string> errors;
};

}  // namespace

class TestChipRefusal : public QObject {
  Q_OBJECT
 private slots:
  void refusedChipGetsNoByteAndFreesItsPort();
};

void TestChipRefusal::refusedChipGetsNoByteAndFreesItsPort() {
  PtyPeer chip;
  QVERIFY(chip.isOpen());
  QuietView view;
  auto image = std::make_unique<MemoryImage>();
  image->SelectDevice(3);
  production::ChipSession session(chip.slavePath().toStdString(), std::move(image), view, nullptr);
  QVERIFY(session.Open());
  session.Refuse(text::Verbatim("the serial number does not fit its field; nothing was sent: 70000"));
  int ended = 0;
  session.Start({production::EraseStep, production::ProgramStep}, [&] { ++ended; });
  QCOMPARE(ended, 1);
  QVERIFY(session.Ended());
  QVERIFY(!session.Succeeded());
  QCOMPARE(session.Result(), "the serial number does not fit its field; nothing was sent: 70000");
  QCOMPARE(view.errors, std::vector<std::string>{session.Result()});
  QTest::qWait(200);
  QCOMPARE(chip.received(), QByteArray());
  // Closed: another session can open the same device now.
  QuietView otherView;
  production::ChipSession other(chip.slavePath().toStdString(), std::make_unique<MemoryImage>(), otherView, nullptr);
  QVERIFY(other.Open());
}

QTEST_GUILESS_MAIN(TestChipRefusal)
#include "tst_chip_refusal.moc"
