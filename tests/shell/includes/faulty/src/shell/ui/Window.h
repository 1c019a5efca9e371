#pragma once
#include "shell/menu/Menu.h"
