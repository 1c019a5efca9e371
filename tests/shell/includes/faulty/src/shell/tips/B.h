#pragma once
#include "shell/tips/A.h"
#include "shell/tips/Leaf.h"
