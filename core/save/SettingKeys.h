// Names of stored settings that more than one screen reads or writes, kept here once.
#pragma once

namespace setting_keys {

// The SOS tutorial has been completed (bool, default false); both play modes read it.
constexpr const char* kFinishSosTutorial = "isFinishSOSTutorial";
// The SOS price tip has been shown once (bool, default false); both play modes read it.
constexpr const char* kFinishSosNotGolds = "isFinishSOSNotGolds";

}  // namespace setting_keys
