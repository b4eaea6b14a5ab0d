#pragma once
// Chapter script records and lookups; they live in story/script/.
#include "story/script/ChapterScript.h"
