#pragma once

/** Whether all parts of a sale have arrived on this device. */
enum class ShopTransferState {
    Complete,
    /** Lines, or the sale movement of a line's product, are missing. */
    Incomplete,
    /** A voided sale whose return movement of a line's product is missing. */
    VoidIncomplete,
};
