#include "Start.h"
#include "shell/tips/A.h"
