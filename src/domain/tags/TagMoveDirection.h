#pragma once

/** "Nach oben" moves towards the start of the list. */
enum class TagMoveDirection { Up, Down };
