#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "update/UpdateSource.h"
#include "update/VersionCheck.h"

class Settings;

// Shows the splash of an update of that kind; the splash stays while the
// returned object lives.
using UpdateSplash = std::function<std::unique_ptr<QObject>(versioncheck::UpdateKind)>;

// The update check of every start. When the update folder publishes a newer
// version, its package is downloaded under a splash, checked for the
// publisher's signature and handed over to: a new setup package is started
// itself, a new program is put in place by the installer. The program then
// ends through programend::now(). In every other case MakeSure returns and the
// start-up goes on: an installed copy, which the package manager updates (then
// a line on stderr says so and nothing is requested), no network address (then
// nothing is requested at all), no usable published version, a current
// installed version, a download that failed or a package that is not the
// publisher's (then it is deleted).
void MakeSure(const Settings& settings, const QString& programFolder,
              const UpdateSource& source = UpdateSource::builtIn(),
              const UpdateSplash& showSplash = {});
