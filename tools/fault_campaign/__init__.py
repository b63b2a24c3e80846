# SPDX-FileCopyrightText: 2026 Yelk ISP developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The fault campaign's parts: images and their files, run plans, the outcome
model, the runner that drives the real programs, and the judge."""
