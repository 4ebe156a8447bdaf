/*
 * Opens a WebSocket on construction and collects what arrives, text as JSON objects and binary
 * frames as bytes, in arrival order. The socket's signals fill the lists, so a test must let the
 * event loop run before it reads them.
 */
#pragma once

// A plain QWebSocket client for the test studio's own tests, on the test's thread.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

struct StudioClient {
  QWebSocket socket;
  QList<QJsonObject> texts;
  QList<QByteArray> binaries;
  bool closed = false;

  explicit StudioClient(const QUrl& url) {
    // Text that is not a JSON object still adds an entry, an empty object, so the list counts
    // every text message.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                     [this](const QString& t) { texts << QJsonDocument::fromJson(t.toUtf8()).object(); });
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket,
                     [this](const QByteArray& b) { binaries << b; });
    QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { closed = true; });
    socket.open(url);
  }
  void send(const QJsonObject& o) {
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
  }
};
