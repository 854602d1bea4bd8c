/*
 * The program's exit status is x_util plus x_base, both process-id derived.
 */
#include "base/xbase.h"
#include "util/xutil.h"

int main() { return x_util() + x_base(); }
