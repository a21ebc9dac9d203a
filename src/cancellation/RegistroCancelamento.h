#pragma once

// Cancellation of issued notes of every family, bank slips, dispatch manifest, cost correction.

/// Registers the cancellation, bank-slip and dispatch forms (the command table). Called at
/// start-up.
void registraCancelamento();
