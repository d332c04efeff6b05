#pragma once
// Signal: the level is won; the camera starts its closing sweep.

struct AnimateCameraOnFinish {};
