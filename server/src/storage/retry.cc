/*
 * Sleeps a random time between a quarter of and the full ceiling; the ceiling is 500 µs doubled
 * per attempt (1000 µs at attempt 1) and capped at 100 ms from attempt 8 on.
 */
#include "storage/retry.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace tankora::storage {

void back_off(int attempt) {
  thread_local std::minstd_rand random{std::random_device{}()};
  int ceiling_us = std::min(100'000, 500 << std::min(attempt, 10));
  std::uniform_int_distribution<int> pick(ceiling_us / 4, ceiling_us);
  std::this_thread::sleep_for(std::chrono::microseconds(pick(random)));
}

}  // namespace tankora::storage
