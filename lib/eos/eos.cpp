// tarn_eos: equation-of-state records, models, files and reports.
