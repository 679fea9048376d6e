// A correct solver in Rust, as right.py finds the best spans.
use std::fs;

fn main() {
    let text = fs::read_to_string("7.in").expect("7.in");
    let words: Vec<i64> = text.split_whitespace().map(|w| w.parse().expect("a number")).collect();
    let (n, m, t) = (words[0] as usize, words[1] as usize, words[2] as usize);
    let mut counts = vec![0u32; n];
    for turn in 0..m {
        let mut prefix = vec![0i64; n + 1];
        for k in 0..n {
            prefix[k + 1] = prefix[k] + words[3 + turn * n + k];
        }
        let mut best: Option<(i64, usize, usize)> = None;
        for end in 0..n {
            for length in 1..=t.min(end + 1) {
                let total = prefix[end + 1] - prefix[end + 1 - length];
                if total < 0 {
                    continue;
                }
                match best {
                    Some((bt, bl, _)) if total < bt || (total == bt && length <= bl) => {}
                    _ => best = Some((total, length, end)),
                }
            }
        }
        if let Some((_, length, end)) = best {
            for c in &mut counts[end + 1 - length..=end] {
                *c += 1;
            }
        }
    }
    let out: String = counts.iter().map(|c| format!("{} ", c)).collect();
    fs::write("7.out", out).expect("7.out");
}
