"""The fault campaign's parts: images and their files, run plans, the outcome
model, the runner that drives the real programs, and the judge."""
