#pragma once
// The game engine as the game sees it: scene objects, components and their declarations, clocks,
// routines, scenes and the platform services.
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/value.h"
