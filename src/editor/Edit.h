// The value editor.
#pragma once
