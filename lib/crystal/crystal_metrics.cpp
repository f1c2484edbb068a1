// tarn_crystal_metrics: crystal cell metrics, strain and reflection utilities.
