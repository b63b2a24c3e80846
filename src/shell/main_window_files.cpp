// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file commands: open (the open dialog, the HEX or binary
// read into the staging image, the load dialog and the copy) and save (the
// save dialog and the HEX or binary writer). The file kind always follows the
// filter chosen in the dialog, never the file name; a file named on the
// command line or dropped on the window takes its kind from its name.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <optional>

#include "files/binary_writer.h"
#include "files/file_kind.h"
#include "files/intel_hex_writer.h"
#include "files/load_dialog.h"
#include "files/stage_file.h"
#include "image/hex_grid_layout.h"
#include "image/hex_grid_model.h"
#include "image/image_document.h"
#include "shell/file_dialog_state.h"
#include "shell/file_filters.h"
#include "shell/main_window.h"
#include "ui/message_box.h"

namespace yelk {

namespace {

// The one local file a drag carries, or an empty string: several files, a
// folder or anything that is not a local file is not taken. Nor is anything
// while a dialog of the program is up, as a click on the window would not be.
QString DroppedFile(const QMimeData* data) {
  if (QApplication::activeModalWidget() || !data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  return QFileInfo(path).isDir() ? QString() : path;
}

}  // namespace

void TFormularz::OpenCommand() {
  const FileChoice choice = ChooseFile(*m_openState, FileDialogMode::Open);
  if (!choice.accepted) return;
  m_openState->FileName = choice.path;
  m_openState->FilterIndex = choice.filterIndex;
  LoadFile(choice.path, KindOfFilter(choice.filterIndex));
}

void TFormularz::OpenFile(const QString& path) {
  // Absolute, as the dialog gives it: the settings keep its directory. Only
  // a file that is there is remembered, as only such a file can be chosen
  // in the dialog; a missing one still gets the open command's message.
  const QFileInfo file(path);
  const QString absolute = file.absoluteFilePath();
  const FileKind kind = FileKindOfPath(absolute.toStdString());
  if (file.exists() && !file.isDir()) {
    m_openState->FileName = absolute;
    m_openState->FilterIndex = FilterOfKind(kind);
  }
  LoadFile(absolute, kind);
}

void TFormularz::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TFormularz::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  // The load dialog is modal: open the file once the drop has ended, so
  // that the file manager is not kept waiting for it.
  QMetaObject::invokeMethod(this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
}

// Reads the file into a staging image of its own, then lets the load dialog
// choose what of it reaches the image.
void TFormularz::LoadFile(const QString& path, FileKind kind) {
  // The checksum message appears while the reading waits, once per file.
  const StagedFile staged = StageFile(path.toStdString(), kind, m_document->Image().LastAddress,
                                      [this] { ShowMessage(this, text::HexChecksumError); });
  // A read that failed part way loads nothing: the image stays.
  if (staged.read.status == FileStatus::ReadFailed) return ShowMessage(this, text::FileReadError);
  const bool opened = staged.read.status == FileStatus::Ok;
  if (!opened && kind == FileKind::Hex) return ShowMessage(this, text::HexCantOpen);
  if (!opened) return ShowMessage(this, text::FileCantOpen);
  const std::optional<LoadChoice> choice = m_loadDialog->Ask(path, kind, staged);
  if (!choice) return;
  MakeLoadRowCurrent(HexGridLayout::RowOf(m_document->Load(*choice, staged.Data())));
}

// Row `row` (1 = addresses 0..0xF) becomes the grid's current row, in view;
// the current column stays.
void TFormularz::MakeLoadRowCurrent(int row) {
  const QModelIndex current = m_grid->currentIndex();
  const int column = current.isValid() ? current.column() : 1;
  const QModelIndex cell = m_gridModel->CellIndex(column, row);
  m_grid->setCurrentIndex(cell);
  m_grid->scrollTo(cell);
}

void TFormularz::SaveCommand() {
  const FileChoice choice = ChooseFile(*m_saveState, FileDialogMode::Save);
  if (!choice.accepted) return;
  m_saveState->FileName = choice.path;
  m_saveState->FilterIndex = choice.filterIndex;
  FileResult saved;
  if (KindOfFilter(choice.filterIndex) == FileKind::Binary) {
    // Holds for the next run of the dialog, whatever type was chosen.
    m_saveState->DefaultExt = QStringLiteral("bin");
    saved = WriteBinaryFile(choice.path.toStdString(), m_document->Image().Buffer);
  } else {
    saved = WriteIntelHexFile(choice.path.toStdString(), m_document->Image().Buffer);
  }
  if (saved.status == FileStatus::CantOpen) ShowMessage(this, text::FileCantOpen);
  if (saved.status == FileStatus::WriteFailed) ShowMessage(this, text::FileWriteError);
  if (saved.status == FileStatus::NoTemporaryFile) ShowMessage(this, text::FileNoTemporary);
}

void TFormularz::SaveTypeChange(int filterIndex) {
  switch (filterIndex) {
    case HexFilter:
      m_saveState->DefaultExt = QStringLiteral("hex");
      break;
    case BinaryFilter:
      m_saveState->DefaultExt = QStringLiteral("bin");
      break;
    default:
      m_saveState->DefaultExt.clear();
      break;
  }
}

FileChoice TFormularz::ChooseFile(FileDialogState& state, FileDialogMode mode) {
  if (m_runFileDialog) return m_runFileDialog(state, mode);
  std::function<void(int)> typeChanged;
  if (mode == FileDialogMode::Save) typeChanged = [this](int index) { SaveTypeChange(index); };
  return RunQtFileDialog(this, state, mode, typeChanged);
}

}  // namespace yelk
