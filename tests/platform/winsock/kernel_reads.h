// How often the calling thread has read a socket of the kernel (recv), for
// tests of what the stand-in's reads cost.
#ifndef QL_TESTS_WINSOCK_KERNEL_READS_H
#define QL_TESTS_WINSOCK_KERNEL_READS_H

namespace wstest {

unsigned long kernel_reads();

}  // namespace wstest

#endif
