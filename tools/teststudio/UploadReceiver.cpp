/*
 * Walks one upload through header, chunks and end, with ready_ and file_.done as its state; each
 * accepted chunk is appended to file_.data, and finished goes out once, with the whole file.
 */
#include "UploadReceiver.h"

UploadReceiver::UploadReceiver(StudioConnection* connection, const QString& refusal)
    : QObject(connection), connection_(connection), refusal_(refusal) {
  connect(connection, &StudioConnection::messageReceived, this, &UploadReceiver::heard);
}

void UploadReceiver::reply(const QJsonObject& keys) {
  QJsonObject r = keys;
  r.insert(QStringLiteral("type"), QStringLiteral("file"));
  connection_->send(r);
}

void UploadReceiver::heard(StudioConnection*, const StudioConnection::Message& m) {
  if (!m.binary) {
    const QJsonObject h = m.json();
    if (ready_ || h.value(QStringLiteral("type")).toString() != QLatin1String("file")) return;
    if (!refusal_.isEmpty()) {
      reply({{"error", refusal_}});
      return;
    }
    file_.name = h.value(QStringLiteral("name")).toString();
    file_.who = h.value(QStringLiteral("who")).toString();
    file_.size = h.value(QStringLiteral("size")).toInteger();
    ready_ = true;
    reply({{"ready", true}});
    // An empty file needs no chunk that could finish it, so it is done at once.
    if (file_.size == 0) {
      file_.done = true;
      reply({{"done", true}});
      emit finished(file_);
    }
    return;
  }
  if (!ready_ || file_.done) return;
  file_.data += m.data;
  reply({{"got", file_.data.size()}});
  // With size 10, chunks of 4 and 6 bytes bring "got" 4, "got" 10, then "done"; later chunks are
  // ignored.
  if (file_.data.size() >= file_.size) {
    file_.done = true;
    reply({{"done", true}});
    emit finished(file_);
  }
}
