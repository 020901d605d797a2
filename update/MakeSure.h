#pragma once

#include "update/UpdateSource.h"

// The update check of every start. When the update folder publishes a newer
// version, its package is downloaded under a splash, checked for the
// publisher's signature and handed over to: a new setup package is started
// itself, a new program is put in place by the installer. The program then
// ends through programend::now(). In every other case MakeSure returns and the
// start-up goes on: no network address (then nothing is requested at all), no
// usable published version, a current installed version, a download that
// failed or a package that is not the publisher's (then it is deleted).
void MakeSure(const UpdateSource& source = UpdateSource::builtIn());
