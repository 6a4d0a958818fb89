// SPDX-License-Identifier: GPL-3.0-or-later
// The source of the targets that build the precompiled headers
// (cmake/QmPrecompiled.cmake); the headers are all they are for.
