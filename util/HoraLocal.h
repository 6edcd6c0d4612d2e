#pragma once

#include <ctime>

// The workstation's local date and time at `instante`. One implementation per platform.
std::tm HoraLocal(std::time_t instante);
