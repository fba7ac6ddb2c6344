# Reads the JSON files Google Benchmark writes with --benchmark_out (one run each, every
# repetition reported) and prints one line per benchmark, with the median over all the
# repetitions of all the files:
#   <run name> <real time ns> <cpu time ns> <repetitions> [<counter>=<value> ...]
# Its JSON puts one key on a line, which is all this relies on.

function value(line) {
    sub(/^[^:]*: */, "", line)
    sub(/,$/, "", line)
    gsub(/"/, "", line)
    return line
}

function median(list, count,    i, j, v, sorted) {
    for (i = 1; i <= count; i++) {
        v = list[i]
        for (j = i - 1; j >= 1 && sorted[j] > v; j--)
            sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
    }
    return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
}

function record(    scale, name, k, i) {
    if (f["run_type"] != "iteration" || f["error_occurred"] == "true")
        return
    name = f["run_name"]
    scale = f["time_unit"] == "us" ? 1e3 : f["time_unit"] == "ms" ? 1e6 : f["time_unit"] == "s" ? 1e9 : 1
    if (!(name in count))
        order[++names] = name
    k = ++count[name]
    real[name, k] = f["real_time"] * scale
    cpu[name, k] = f["cpu_time"] * scale
    counters[name] = ""
    for (i = 1; i <= n; i++)
        if (!(keys[i] in standard))
            counters[name] = counters[name] " " keys[i] "=" sprintf("%.10g", f[keys[i]] + 0)
}

BEGIN {
    split("name family_index per_family_instance_index run_name run_type repetitions " \
          "repetition_index threads iterations real_time cpu_time time_unit bytes_per_second " \
          "items_per_second label error_occurred error_message", list, " ")
    for (i in list)
        standard[list[i]] = 1
}

/^    \{/ { inside = 1; n = 0; split("", f); next }
inside && /^    \}/ { record(); inside = 0; next }
inside && /^      "/ {
    key = $1
    gsub(/[":]/, "", key)
    f[key] = value($0)
    keys[++n] = key
}

END {
    for (i = 1; i <= names; i++) {
        name = order[i]
        for (k = 1; k <= count[name]; k++) {
            r[k] = real[name, k]
            c[k] = cpu[name, k]
        }
        printf "%s %.1f %.1f %d%s\n", name, median(r, count[name]), median(c, count[name]), count[name], counters[name]
    }
}
