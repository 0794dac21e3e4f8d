// A small script to show the code editor: syntax highlighting, line numbers and folding.
// Press the "Format Code" button to tidy it up with an installed formatter such as prettier.

const moods = ["curious", "focused", "inspired", "relaxed"];

function greet(name, mood = "curious") {
  const time = new Date().getHours();
  const part = time < 12 ? "morning" : time < 18 ? "afternoon" : "evening";
  return `Good ${part}, ${name}! Feeling ${mood} today?`;
}

for (const mood of moods) {
  console.log(greet("friend", mood));
}
