#pragma once
// The saved keys are shared by every subsystem; mission code keeps including them under this name.
#include "game/shared/saved_keys.h"
