#pragma once
// Signal: the closing sweep is over; the result screen is to appear.

struct OnWin {};
