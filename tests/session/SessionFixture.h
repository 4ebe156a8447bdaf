#pragma once

#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "session/Endpoints.h"
#include "session/Session.h"

#include <QTemporaryDir>

#include <memory>

// A session over its own settings file and secret service name, so tests never
// touch the user's store or each other's.
struct SessionFixture {
  QTemporaryDir dir;
  QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
  Endpoints endpoints = Endpoints::standard();
  QString secretService = QStringLiteral("corvintale-test-") + QFileInfo(dir.path()).fileName();
  std::shared_ptr<SecretStore> secrets = std::make_shared<SecretStore>(secretService);

  // What is stored before the session starts.
  Settings stored() const { return Settings(settingsFile); }

  std::unique_ptr<Session> make() const {
    return std::make_unique<Session>(endpoints, std::make_shared<Settings>(settingsFile), secrets);
  }
};
