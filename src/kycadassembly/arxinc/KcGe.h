#pragma once

// Enumerations shared by the public geometry classes.
namespace KcGe
{
// Accepted by reference by some geometry queries for the caller's convenience.
// No value-type operation writes it: after such a call it holds what the caller
// put there.
enum ErrorCondition
{
    kOk,
    k0This,
    k0Arg1,
    k0Arg2
};
} // namespace KcGe
