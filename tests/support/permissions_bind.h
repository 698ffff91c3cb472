#pragma once
// A file's permissions binding the test as they bind the user, also when the test runs as root
// (CI): root passes them by two capabilities, which are taken out of this thread's effective
// set while the guard lives and put back after. The kernel then judges every open of this
// thread, and of the threads it starts meanwhile, by the file's mode as for an owner without
// them. Outside root there is nothing to take out.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace morv::test {

class PermissionsBind {
public:
    PermissionsBind() {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionsBind() {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

    // Whether the permissions bind now: false only for root whose capabilities stayed.
    bool binding() const { return m_lowered || ::geteuid() != 0; }

    // For a child process of the test only, for the rest of its life: the two capabilities go
    // from the permitted set as well. The kernel judges access() (a check that opens nothing)
    // for root by the permitted set, which the guard leaves. False when they stay.
    static bool dropForGood() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        if (::syscall(SYS_capget, &header, caps) != 0)
            return false;
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            const unsigned bit = 1u << (cap % 32);
            caps[cap / 32].effective &= ~bit;
            caps[cap / 32].permitted &= ~bit;
            caps[cap / 32].inheritable &= ~bit;
        }
        return ::syscall(SYS_capset, &header, caps) == 0 || ::geteuid() != 0;
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace morv::test
