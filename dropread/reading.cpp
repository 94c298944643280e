/*
 * Maps a failure code to the words a refusal gives, from the blank connect speed through the
 * dropfile failure codes; any other code becomes "error " and its number.
 */
#include "dropread/reading.h"

namespace dropread {

std::string reasonFor(int code) {
    switch (code) {
        case kBlankConnectSpeed: return "the connect speed is blank";
        case dropfile::kIllegalValue: return "a value is not one the file may hold";
        case dropfile::kOverflow: return "a number is out of range";
        case dropfile::kPastEnd: return "the file ends too soon";
        case dropfile::kBadRecord: return "the record number is not one of the file";
        default: return "error " + std::to_string(code);
    }
}

}  // namespace dropread
