#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// A file the studio posted in the chat, as one chat row handles it: downloaded on
// demand into the line's own temporary folder, opened with the desktop's handler
// for its type, or saved where the listener chooses in the save dialog. One per
// row, living as long as the row; the download ends silently when the row goes first.
//
// Temporary copies: <temp>/files/<line id>/<name>, and <that folder>/save/<name>
// for the copy being saved. <temp> is the listener's private temporary folder.
class ReceivedFile : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The chat line's id, its download address and its text (the file's name).
  Q_PROPERTY(QString lineId MEMBER lineId_ NOTIFY lineChanged)
  Q_PROPERTY(QUrl address MEMBER address_ NOTIFY lineChanged)
  Q_PROPERTY(QString name MEMBER name_ NOTIFY lineChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
  // The last file shown found no program on the desktop to open it.
  Q_PROPERTY(bool noOpener READ noOpener NOTIFY stateChanged)
  // The downloaded file being shown, or empty.
  Q_PROPERTY(QUrl local READ local NOTIFY stateChanged)
  // The copy being saved, or empty; and whether it is being saved (the save
  // dialog is up).
  Q_PROPERTY(QUrl saveUrl READ saveUrl NOTIFY stateChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)

public:
  explicit ReceivedFile(QObject* parent = nullptr);
  ~ReceivedFile() override;

  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  bool noOpener() const { return noOpener_; }
  QUrl local() const { return local_ ? QUrl::fromLocalFile(*local_) : QUrl(); }
  QUrl saveUrl() const { return saveUrl_ ? QUrl::fromLocalFile(*saveUrl_) : QUrl(); }
  bool saving() const { return saving_; }

  // Shows (save false) or saves the file, downloading it first unless the file
  // shown last is still there. Ignored while a download runs, and a save while
  // one is being saved. A save ends with saveTo or cancelSave.
  Q_INVOKABLE void open(bool save);
  // Writes the copy being saved to `destination` (replacing a file there, which
  // the save dialog asked about), whole or not at all; false when it could not.
  Q_INVOKABLE bool saveTo(const QUrl& destination);
  // Where the save dialog suggests saving: the file's stored name in Downloads.
  Q_INVOKABLE QUrl suggestedSave() const;
  // The save dialog was cancelled: nothing is written.
  Q_INVOKABLE void cancelSave();

  // The stored name of a line's text: its last path component, or "file" when
  // that is empty, "." or "..".
  static QString localName(const QString& text);
  // The line's folder of temporary copies.
  QString folder() const;

signals:
  void lineChanged();
  void stateChanged();

private:
  void downloadDone(const std::optional<QString>& file, bool save);
  void useLocal(const QString& file, bool save);
  void endSave();

  QString lineId_;
  QUrl address_;
  QString name_;
  bool loading_ = false;
  bool failed_ = false;
  bool noOpener_ = false;
  std::optional<QString> local_;
  std::optional<QString> saveUrl_;
  bool saving_ = false;
  // Held weakly by the download: its answer is dropped once this row is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
