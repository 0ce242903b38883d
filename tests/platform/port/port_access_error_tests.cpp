/*
 * Checks how a failed attempt to reach the port is explained to the user. classifyPortAccessError
 * turns the failed step, its errno and the privilege facts into a reason, and portAccessMessage
 * turns a reason into one line of text. The last test covers the two parsers that read lockdown
 * and the raw I/O capability from kernel text.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/port/port_access_error.h"

namespace korvalen {
namespace {

TEST(PortAccessError, ErrnoOfEachStepBecomesAReasonTheUserCanActOn) {
    using enum PortAccessStep;
    using Failure = PortAccessFailure;
    struct Case {
        PortAccessStep step;
        int error;
        PrivilegeFacts facts;
        Failure failure;
    };
    // The same errno can mean different things by step: ENXIO is a missing device on a shared
    // claim, but a driver holding the port on an exclusive one. EPERM is put down to missing
    // privileges only when the capability is absent and no lockdown is reported.
    const Case cases[] = {
        {kIoPermission, EPERM, {.hasRawIo = false, .lockdown = false}, Failure::kNotPrivileged},
        {kIoPermission, EPERM, {.hasRawIo = false, .lockdown = true}, Failure::kLockdown},
        // Root refused anyway: lockdown, even where securityfs cannot tell.
        {kIoPermission, EPERM, {.hasRawIo = true, .lockdown = false}, Failure::kLockdown},
        {kIoPermission, EINVAL, {}, Failure::kOther},
        {kOpenDevice, ENOENT, {}, Failure::kNoSuchDevice},
        {kOpenDevice, ENODEV, {}, Failure::kNoSuchDevice},
        {kOpenDevice, EACCES, {}, Failure::kPermissionDenied},
        {kOpenDevice, EBUSY, {}, Failure::kBusy},
        {kClaimShared, ENXIO, {}, Failure::kNoSuchDevice},
        {kClaimExclusive, ENXIO, {}, Failure::kHeldByDriver},
        {kClaimExclusive, EIO, {}, Failure::kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(c.step) << " errno " << c.error);
        EXPECT_EQ(classifyPortAccessError(c.step, c.error, c.facts), c.failure);
    }
}

TEST(PortAccessError, MessagesNameTheSubjectAndTheRemedy) {
    struct Case {
        PortAccessFailure failure;
        const char* remedy;
    };
    const Case cases[] = {
        {PortAccessFailure::kNotPrivileged, "CAP_SYS_RAWIO"},
        {PortAccessFailure::kLockdown, "Secure Boot"},
        {PortAccessFailure::kPermissionDenied, "group lp"},
        {PortAccessFailure::kHeldByDriver, "modprobe -r lp"},
        {PortAccessFailure::kOther, "Input/output error"},
    };
    for (const Case& c : cases) {
        // Each case passes EIO, but only kOther is expected to show its text; the other reasons
        // must name their own remedy.
        const std::string message = portAccessMessage(c.failure, "/dev/parport0", EIO);
        SCOPED_TRACE(message);
        EXPECT_TRUE(message.starts_with("/dev/parport0: "));
        EXPECT_NE(message.find(c.remedy), std::string::npos);
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(PortAccessError, ReadsLockdownAndTheRawIoCapability) {
    // The word in brackets is the active mode; integrity and confidentiality both count as
    // lockdown.
    EXPECT_FALSE(lockdownActive("[none] integrity confidentiality\n"));
    EXPECT_TRUE(lockdownActive("none [integrity] confidentiality\n"));
    EXPECT_TRUE(lockdownActive("none integrity [confidentiality]\n"));
    EXPECT_FALSE(lockdownActive(""));

    // CAP_SYS_RAWIO is capability 17, mask 0x20000. CapEff decides: CapPrm and CapBnd are 0 here
    // and the answer is still yes.
    EXPECT_TRUE(hasRawIoCapability("Name:\tkorvalen\nCapPrm:\t0\nCapEff:\t000001ffffffffff\nCapBnd:\t0\n"));
    EXPECT_TRUE(hasRawIoCapability("CapEff:\t0000000000020000\n"));
    // Bits 0 to 40 are set except bit 17: the d in fffdffff is 1101 in binary.
    EXPECT_FALSE(hasRawIoCapability("CapEff:\t000001fffffdffff\n"));
    EXPECT_FALSE(hasRawIoCapability("CapEff:\t0000000000000000\n"));
    EXPECT_FALSE(hasRawIoCapability(""));
}

}  // namespace
}  // namespace korvalen
