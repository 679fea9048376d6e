// A correct solver in Java, as right.py finds the best spans.
import java.nio.file.Files;
import java.nio.file.Paths;

public class Right {
    public static void main(String[] args) throws Exception {
        String[] words = new String(Files.readAllBytes(Paths.get("7.in"))).trim().split("\\s+");
        int n = Integer.parseInt(words[0]), m = Integer.parseInt(words[1]), t = Integer.parseInt(words[2]);
        int[] counts = new int[n];
        for (int turn = 0; turn < m; turn++) {
            long[] prefix = new long[n + 1];
            for (int k = 0; k < n; k++) prefix[k + 1] = prefix[k] + Long.parseLong(words[3 + turn * n + k]);
            long bestTotal = -1;
            int bestLength = 0, bestEnd = -1;
            for (int end = 0; end < n; end++)
                for (int length = 1; length <= Math.min(t, end + 1); length++) {
                    long total = prefix[end + 1] - prefix[end + 1 - length];
                    if (total < 0) continue;
                    if (bestEnd < 0 || total > bestTotal || (total == bestTotal && length > bestLength)) {
                        bestTotal = total;
                        bestLength = length;
                        bestEnd = end;
                    }
                }
            if (bestEnd >= 0)
                for (int k = bestEnd - bestLength + 1; k <= bestEnd; k++) counts[k]++;
        }
        StringBuilder out = new StringBuilder();
        for (int c : counts) out.append(c).append(' ');
        Files.write(Paths.get("7.out"), out.toString().getBytes());
    }
}
