#include "controls/AppInfo.h"
