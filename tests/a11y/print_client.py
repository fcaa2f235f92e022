"""The private print server of the screen-reader sessions (tests/a11y/print_server.cpp), driven through its
standard input and output: it says the environment that points a program at it, then answers "jobs N"."""
import subprocess


class PrintServer:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.env = {}
        for line in self.process.stdout:
            line = line.strip()
            if line == "ready":
                break
            if line.startswith("failed"):
                raise RuntimeError("print server: " + line)
            key, _, value = line.partition("=")
            self.env[key] = value

    def jobs(self, count):
        """Waits for count jobs; gives how many there are and the last one's output."""
        self.process.stdin.write("jobs %d\n" % count)
        self.process.stdin.flush()
        _, found, output = self.process.stdout.readline().split()
        return int(found), output

    def close(self):
        self.process.stdin.close()
        self.process.wait(30)
        self.process.stdout.close()
