#pragma once
// Signal: the leader has crossed the finish line; the crowd is to be counted.

struct OnFinishCheckCrowdNumber {};
