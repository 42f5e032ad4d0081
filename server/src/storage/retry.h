#pragma once
// Pacing for transactions that lost a race and run again.

namespace tankora::storage {

// How many times transact() runs `work` before contention becomes an error.
inline constexpr int max_transaction_attempts = 20;

// Sleeps a random while that grows with `attempt` (1 after the first loss), so
// that rivals that collided once do not collide again in step.
void back_off(int attempt);

}  // namespace tankora::storage
