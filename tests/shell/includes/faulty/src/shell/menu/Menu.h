#pragma once
#include "app/Start.h"
#include "shell/ui/Window.h"
