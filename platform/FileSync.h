#pragma once

class QFileDevice;

// Hands what was written to an open file down to the storage device, so that a
// patch reported as saved survives a crash or a pulled USB stick.
bool SyncToStorage(QFileDevice &file);
