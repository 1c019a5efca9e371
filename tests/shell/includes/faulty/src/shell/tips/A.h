#pragma once
#include "shell/tips/B.h"
