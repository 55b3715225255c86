#pragma once

// Macros, so that they join with other literals: "NTRIP " RUX_NAME "/" RUX_VERSION.
#define RUX_NAME "RUX"
#define RUX_VERSION "2.7"
