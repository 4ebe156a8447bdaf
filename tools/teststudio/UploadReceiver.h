#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "StudioConnection.h"

// The studio's side of one upload socket: the header {"type":"file","name","size",
// "who"} is answered with "ready" (or with the scripted "error"), every chunk with
// "got" and the running byte count, and the whole file with "done".
class UploadReceiver : public QObject {
  Q_OBJECT

public:
  struct File {
    QString name, who;
    qint64 size = 0;
    QByteArray data;
    bool done = false;
  };

  // `refusal` non-empty: the studio answers the header with that "error" text.
  UploadReceiver(StudioConnection* connection, const QString& refusal);

  const File& file() const { return file_; }

signals:
  void finished(const UploadReceiver::File& file);

private:
  void heard(StudioConnection* connection, const StudioConnection::Message& message);
  void reply(const QJsonObject& keys);

  StudioConnection* connection_;
  QString refusal_;
  File file_;
  bool ready_ = false;
};
