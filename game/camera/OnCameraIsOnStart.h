#pragma once
// Signal: the camera's opening fly-in has arrived; the leader may start moving.

struct OnCameraIsOnStart {};
