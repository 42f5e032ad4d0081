/*
 * Hands control to tankora::run and exits with 0 when it returns.
 */
#include "app.h"

int main() {
  tankora::run();
  return 0;
}
