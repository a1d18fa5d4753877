// Random session ids for the ad logs: a version-4 GUID in its 36-character hyphenated
// form ("3f2b8c1e-9a4d-4e6f-b1c2-0d9e8f7a6b5c").
#pragma once
#include <string>

std::string NewGuidText();
