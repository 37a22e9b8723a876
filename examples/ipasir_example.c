/* Incremental solving over IPASIR: a small formula, then questions under assumptions. */
#include <stdio.h>

#include <trevium/ipasir.h>

static void clause(void* s, const int* lits) {
    while (*lits) ipasir_add(s, *lits++);
    ipasir_add(s, 0);
}

int main(void) {
    void* s = ipasir_init();
    printf("%s\n", ipasir_signature());

    /* x1 or x2; x1 implies x3; x2 implies x3 */
    clause(s, (const int[]){1, 2, 0});
    clause(s, (const int[]){-1, 3, 0});
    clause(s, (const int[]){-2, 3, 0});

    int r = ipasir_solve(s);
    printf("solve: %d, x3 = %d\n", r, ipasir_val(s, 3));

    ipasir_assume(s, -3);
    r = ipasir_solve(s);
    printf("solve under -3: %d, -3 failed: %d\n", r, ipasir_failed(s, -3));

    /* A new variable between calls. */
    clause(s, (const int[]){-3, 4, 0});
    ipasir_assume(s, -4);
    r = ipasir_solve(s);
    printf("solve under -4: %d, -4 failed: %d\n", r, ipasir_failed(s, -4));

    ipasir_release(s);
    return 0;
}
